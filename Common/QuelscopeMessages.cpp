/*
 * Serialises monitor messages into frames and pushes them through a growing buffer to a TCP
 * transport. Send writes the type code, lets the message add its fields through the Write chain
 * from base to derived class, and flushes. MakeRoom may flush earlier, so a long frame can leave
 * in several pieces. Socket errors travel as exceptions from Flush up to Send or KeepAlive, which
 * close the transport; the caller notices at the next KeepAlive and calls Open again.
 */
#include "Common/QuelscopeMessages.h"

#include <algorithm>
#include <cstring>

#include "Common/LxVioTcp.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TickCount.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// The count goes first so that the reader knows how many groups of four strings follow; an empty
// list is just a 0.
void WriteParams(TMessagePacker& packer, const TMsgSQLParams& params) {
  packer.WriteInt32(static_cast<int32_t>(params.size()));
  for (const TMsgSQLParam& p : params) {
    packer.WriteString(p.Name);
    packer.WriteString(p.DataType);
    packer.WriteString(p.ParamType);
    packer.WriteString(p.Value);
  }
}

}  // namespace

void TMonitorMessage::Write(TMessagePacker& packer) const { packer.WriteInt32(ProcessId); }

void TEventMessage::Write(TMessagePacker& packer) const {
  TMonitorMessage::Write(packer);
  packer.WriteInt32(EventType);
  packer.WriteString(Description);
}

void TStartupMessage::Write(TMessagePacker& packer) const {
  TEventMessage::Write(packer);
  packer.WriteString(ExeName);
}

void TEventStartMessage::Write(TMessagePacker& packer) const {
  TEventMessage::Write(packer);
  packer.WriteInt32(EventId);
  packer.WriteInt32(StartTime);
  packer.WriteInt32(ObjectId);
  packer.WriteString(ObjectName);
  packer.WriteInt32(ObjectType);
  packer.WriteString(ObjectTypeName);
  packer.WriteInt32(ParentId);
  packer.WriteString(ParentName);
  packer.WriteInt32(ParentType);
  packer.WriteString(ParentTypeName);
  packer.WriteString(SQL);
  WriteParams(packer, Params);
  packer.WriteInt32(static_cast<int32_t>(CallStack.size()));
  for (const String& line : CallStack) packer.WriteString(line);
}

void TEventEndMessage::Write(TMessagePacker& packer) const {
  TEventMessage::Write(packer);
  packer.WriteInt32(EventId);
  packer.WriteInt32(EndTime);
  packer.WriteInt32(Failed ? 1 : 0);
  packer.WriteString(ErrorText);
  WriteParams(packer, Params);
  packer.WriteInt32(RowsAffected);
}

// ---- The socket packer.

TSocketMessagePacker::TSocketMessagePacker() : FBuffer(InitialBufferSize) {}

TSocketMessagePacker::~TSocketMessagePacker() { Close(); }

// Grows before it flushes: with 1000 of 1024 bytes used, a request for 100 doubles the buffer to
// 2048 and sends nothing. At the maximum size it flushes instead. A request above 32768 still does
// not fit afterwards, so callers with long data must write in pieces.
void TSocketMessagePacker::MakeRoom(int32_t count) {
  int32_t capacity = BufferCapacity();
  if (capacity - FFill >= count) return;
  if (capacity < MaxBufferSize) {
    capacity = std::min(std::max(FFill + count, 2 * capacity), MaxBufferSize);
    FBuffer.resize(capacity);
  }
  if (capacity - FFill < count) Flush();
}

void TSocketMessagePacker::WriteByte(uint8_t value) {
  MakeRoom(1);
  FBuffer[FFill++] = value;
}

void TSocketMessagePacker::WriteInt32(int32_t value) {
  MakeRoom(4);
  // Unsigned, so the shifts work on the plain bit pattern: 258 goes out as 0, 0, 1, 2 and -1 as
  // four bytes of 255.
  const auto v = static_cast<uint32_t>(value);
  FBuffer[FFill++] = static_cast<uint8_t>(v >> 24);
  FBuffer[FFill++] = static_cast<uint8_t>(v >> 16);
  FBuffer[FFill++] = static_cast<uint8_t>(v >> 8);
  FBuffer[FFill++] = static_cast<uint8_t>(v);
}

void TSocketMessagePacker::WriteString(const String& value) {
  const AnsiString utf8 = UTF8Encode(value);
  // The length counts UTF-8 bytes, not characters; an empty string is the length 0 alone.
  WriteInt32(static_cast<int32_t>(utf8.size()));
  size_t done = 0;
  while (done < utf8.size()) {
    const auto remaining = static_cast<int32_t>(utf8.size() - done);
    MakeRoom(remaining);
    // Takes what fits now. For 40000 bytes the buffer grows to 32768, is flushed, carries 32768
    // bytes, is flushed again and takes the remaining 7232.
    const int32_t piece = std::min(remaining, BufferCapacity() - FFill);
    std::memcpy(FBuffer.data() + FFill, utf8.data() + done, piece);
    FFill += piece;
    done += piece;
  }
}

void TSocketMessagePacker::Flush() {
  const int32_t fill = FFill;
  // Emptied before sending, so the bytes are not sent twice if Transmit fails. A short write
  // counts as a failure and is not resumed.
  FFill = 0;
  if (fill > 0 && Transmit(FBuffer.data(), fill) < fill)
    throw SocketException(u"Socket error " + IntToStr(LastSocketError()), LastSocketError());
}

int32_t TSocketMessagePacker::Transmit(const uint8_t* data, int32_t count) {
  return FTransport ? FTransport->Write(data, 0, count) : 0;
}

int32_t TSocketMessagePacker::LastSocketError() const {
  return FTransport ? FTransport->SocketLastError() : 0;
}

bool TSocketMessagePacker::Open() {
  // Unsigned subtraction survives the tick counter's wrap: a failure at 4294967000 and a call at
  // 704 are 1000 ticks apart. Only a failed Open starts this pause; a connection lost in Send may
  // be reopened at once.
  if (FFailed && GetTickCount() - FFailTick < static_cast<uint32_t>(ReconnectTimeout))
    return false;
  if (Host.empty()) Host = u"localhost";
  if (Port == 0) Port = DefaultPort;
  try {
    FTransport = CreateTransport();
    FTransport->Connect();
    // Integer division drops the fraction, so 1500 is passed on as 1.
    FTransport->SetSendTimeout(SendTimeout / 1000);
  } catch (const Exception&) {
    // Refused, unreachable, or a socket that would not take its time-outs: a failed connect.
    if (FTransport) FTransport->Close();
    FFailed = true;
    FFailTick = GetTickCount();
    return false;
  }
  FFailed = false;
  return true;
}

std::unique_ptr<TLxVioTcp> TSocketMessagePacker::CreateTransport() {
  return std::make_unique<TLxVioTcp>(UTF8Encode(Host), Port);
}

bool TSocketMessagePacker::IsConnected() const { return FTransport && FTransport->IsConnected(); }

bool TSocketMessagePacker::KeepAlive() {
  if (!IsConnected()) return false;
  // Discards whatever an interrupted frame left behind, so that the new frame starts at its type
  // code.
  ResetBuffer();
  try {
    WriteInt32(mmtKeepAlive);
    Flush();
  } catch (const Exception&) {
    Close();
  }
  return IsConnected();
}

void TSocketMessagePacker::Send(const TMonitorMessage& message) {
  ResetBuffer();
  try {
    WriteInt32(message.MessageType());
    message.Write(*this);
    Flush();
  } catch (const Exception&) {
    Close();
  }
}

void TSocketMessagePacker::Close() {
  if (FTransport) FTransport->Close();
}
