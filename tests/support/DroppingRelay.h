// A TCP relay between a client and the test server that loses the line at a chosen statement, as
// a dropped network or a restarted server would: the client's packets are read one by one, and the
// session whose client sends the chosen statement (a query whose text begins with a marker, counted
// across all sessions) is cut either before the statement is passed on (the server never sees it)
// or after the server has started to answer it (the server ran it; the client never hears how),
// or as soon as it is passed on (the server runs it on, say once another session's lock is gone,
// with nobody listening). From then on the relay may refuse every new session, so that a
// reconnect fails too. StopServer cuts every session at once and refuses new ones, as a server
// that stopped would, until Accept.
//
//   TDroppingRelay relay(host, port);
//   connection->SetServer(u"127.0.0.1"); connection->SetPort(relay.Port());
//   relay.DropAt("INSERT", TDroppingRelay::AfterStatement);
//   ... the client posts ...
//   EXPECT_TRUE(relay.Dropped());
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TDroppingRelay {
 public:
  // GoSilent passes the statement on, then lets nothing more through either way on its session
  // while keeping it open: a line that hangs without closing.
  enum TWhen { BeforeStatement, AfterStatement, AfterSending, GoSilent };

  TDroppingRelay(const std::string& serverHost, unsigned serverPort)
      : FServerHost(serverHost), FServerPort(serverPort) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FListen < 0) throw std::runtime_error("relay: socket");
    const int on = 1;
    ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 16) != 0)
      throw std::runtime_error("relay: bind/listen");
    socklen_t length = sizeof address;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    if (::pipe(FWake) != 0) throw std::runtime_error("relay: pipe");
    FThread = std::thread([this] { Run(); });
  }
  ~TDroppingRelay() {
    FStop = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(FWake[1], &byte, 1);
    FThread.join();
    for (TPair& pair : FPairs) ClosePair(pair);
    ::close(FListen);
    ::close(FWake[0]);
    ::close(FWake[1]);
  }
  TDroppingRelay(const TDroppingRelay&) = delete;
  TDroppingRelay& operator=(const TDroppingRelay&) = delete;

  int Port() const { return FPort; }

  // The session that sends the occurrence-th query holding the marker is cut when said; with
  // refuseAfter, every session opened after the cut is closed at once.
  void DropAt(const std::string& marker, TWhen when, bool refuseAfter = false,
              int occurrence = 1) {
    std::lock_guard<std::mutex> lock(FLock);
    FMarker = marker;
    FWhen = when;
    FRefuseAfter = refuseAfter;
    FOccurrence = occurrence;
    FSeen = 0;
    FDropped = false;
  }
  // Whether the chosen statement came and its session was cut.
  bool Dropped() const { return FDropped; }
  // Runs on the relay's thread as the chosen statement's session is cut, before the client
  // hears of it (another desk's step at that very moment). The client waits meanwhile.
  void OnCut(std::function<void()> step) {
    std::lock_guard<std::mutex> lock(FLock);
    FOnCut = std::move(step);
  }
  // New sessions are taken again (after a refusal).
  void Accept() { FRefusing = false; }
  // Every open session is cut, and every new one refused until Accept; returns once the
  // sessions are cut.
  void StopServer() {
    FRefusing = true;
    FCutAll = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(FWake[1], &byte, 1);
    while (FCutAll) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The queries clients sent through the relay, in order.
  std::vector<std::string> Queries() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FQueries;
  }

 private:
  struct TPair {
    int Client = -1;
    int Server = -1;
    std::string FromClient;     // bytes not yet a whole packet
    bool CutOnAnswer = false;   // the chosen statement went on: cut when the server answers
    bool Silent = false;        // nothing passes any more, and nothing is closed
  };

  // The step given to OnCut, once.
  void RunCutStep() {
    std::function<void()> step;
    {
      std::lock_guard<std::mutex> lock(FLock);
      step = std::move(FOnCut);
      FOnCut = nullptr;
    }
    if (step) step();
  }

  void Run() {
    while (!FStop) {
      std::vector<pollfd> polled{{FWake[0], POLLIN, 0}, {FListen, POLLIN, 0}};
      for (TPair& pair : FPairs) {
        polled.push_back({pair.Client, POLLIN, 0});
        polled.push_back({pair.Server, POLLIN, 0});
      }
      if (::poll(polled.data(), polled.size(), 1000) <= 0) continue;
      if (polled[0].revents) {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(FWake[0], &byte, 1);
        if (FStop) break;
        if (FCutAll) {
          for (TPair& pair : FPairs) ClosePair(pair);
          FPairs.clear();
          FCutAll = false;
        }
        continue;
      }
      const size_t polledPairs = FPairs.size();
      for (size_t i = 0; i < polledPairs; ++i) {
        TPair& pair = FPairs[i];
        const pollfd& client = polled[2 + 2 * i];
        const pollfd& server = polled[3 + 2 * i];
        if (pair.Client < 0) continue;
        if (server.revents && !FromServer(pair)) ClosePair(pair);
        if (pair.Client >= 0 && client.revents && !FromClient(pair)) ClosePair(pair);
      }
      std::vector<TPair> open;
      for (TPair& pair : FPairs)
        if (pair.Client >= 0) open.push_back(std::move(pair));
      FPairs = std::move(open);
      // Taken after the pairs polled above, whose entries it would move.
      if (polled[1].revents & POLLIN) AcceptOne();
    }
  }

  void AcceptOne() {
    const int client = ::accept(FListen, nullptr, nullptr);
    if (client < 0) return;
    if (FRefusing) {
      ::close(client);
      return;
    }
    const int server = ConnectServer();
    if (server < 0) {
      ::close(client);
      return;
    }
    TPair pair;
    pair.Client = client;
    pair.Server = server;
    FPairs.push_back(std::move(pair));
  }

  int ConnectServer() const {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(FServerPort);
    if (::getaddrinfo(FServerHost.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* at = found; at; at = at->ai_next) {
      fd = ::socket(at->ai_family, at->ai_socktype, at->ai_protocol);
      if (fd < 0) continue;
      if (::connect(fd, at->ai_addr, at->ai_addrlen) == 0) break;
      ::close(fd);
      fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
  }

  static bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }

  bool FromServer(TPair& pair) {
    char buffer[16384];
    const ssize_t got = ::recv(pair.Server, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    if (pair.Silent) return true;
    // The server has run the chosen statement: its answer never reaches the client.
    if (pair.CutOnAnswer) {
      RunCutStep();
      return false;
    }
    return SendAll(pair.Client, buffer, static_cast<size_t>(got));
  }

  bool FromClient(TPair& pair) {
    char buffer[16384];
    const ssize_t got = ::recv(pair.Client, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    if (pair.Silent) return true;
    pair.FromClient.append(buffer, static_cast<size_t>(got));
    // Whole packets only: a 3-byte length, a sequence byte, the payload.
    while (pair.FromClient.size() >= 4) {
      const auto* head = reinterpret_cast<const unsigned char*>(pair.FromClient.data());
      const size_t length = head[0] | (head[1] << 8) | (head[2] << 16);
      if (pair.FromClient.size() < 4 + length) break;
      const std::string packet = pair.FromClient.substr(0, 4 + length);
      pair.FromClient.erase(0, 4 + length);
      bool cutNow = false;
      bool cutAfterSending = false;
      // A query (command 3) whose text holds the marker.
      if (length > 0 && head[4] == 0x03 && head[3] == 0) {
        std::lock_guard<std::mutex> lock(FLock);
        const std::string text = packet.substr(5);
        FQueries.push_back(text);
        if (!FDropped && !FMarker.empty() && text.compare(0, FMarker.size(), FMarker) == 0 &&
            ++FSeen == FOccurrence) {
          FDropped = true;
          if (FRefuseAfter) FRefusing = true;
          if (FWhen == BeforeStatement)
            cutNow = true;
          else if (FWhen == AfterSending)
            cutAfterSending = true;
          else if (FWhen == GoSilent)
            pair.Silent = true;
          else
            pair.CutOnAnswer = true;
        }
      }
      if (cutNow) {
        RunCutStep();
        return false;
      }
      if (!SendAll(pair.Server, packet.data(), packet.size())) return false;
      if (cutAfterSending) {
        RunCutStep();
        return false;
      }
      if (pair.Silent) return true;
    }
    return true;
  }

  static void ClosePair(TPair& pair) {
    if (pair.Client >= 0) ::close(pair.Client);
    if (pair.Server >= 0) ::close(pair.Server);
    pair.Client = pair.Server = -1;
  }

  std::string FServerHost;
  unsigned FServerPort;
  int FListen = -1;
  int FPort = 0;
  int FWake[2] = {-1, -1};
  std::atomic<bool> FStop{false};
  std::atomic<bool> FDropped{false};
  std::atomic<bool> FRefusing{false};
  std::atomic<bool> FCutAll{false};
  mutable std::mutex FLock;
  std::string FMarker;
  TWhen FWhen = AfterStatement;
  bool FRefuseAfter = false;
  int FOccurrence = 1;
  int FSeen = 0;
  std::vector<std::string> FQueries;
  std::function<void()> FOnCut;
  std::vector<TPair> FPairs;
  std::thread FThread;
};

}  // namespace testsupport
