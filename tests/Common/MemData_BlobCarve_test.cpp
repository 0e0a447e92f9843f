// Blobs made in one block with their store and first piece: every way the three parts can part
// company must leave the content readable while any of them is held, and give the block back
// exactly once, after the last. The pool's live count shows the block is gone; the sanitizer
// build reports a part used after its death or a block given back early.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Common/MemData_Arena.h"
#include "Common/MemData_Blob.h"
#include "Common/MemUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A pool detached at the end: a value still held then would be reported as a leak. The store's
// kind unless a test needs the other.
struct Pool {
  explicit Pool(TValuePool* made = TValuePool::Create()) : pool(made) {}
  ~Pool() { pool->Detach(); }
  TValuePool* pool;
};

// A carved blob filled as the row converter fills one, rollback on.
TBlob* Carved(TValuePool* pool, const std::string& text, bool compressed = false,
              uint32_t capacity = 0) {
  TBlob* blob = TBlob::CreateCarved(pool, compressed, false,
                                    capacity ? capacity : static_cast<uint32_t>(text.size()));
  std::memcpy(blob->GetFirstPiece()->Data(), text.data(), text.size());
  blob->FinishCarved(static_cast<uint32_t>(text.size()));
  blob->SetRollbackEnabled(true);
  return blob;
}

std::string Content(TBlob* blob) { return blob->GetAsAnsiString(); }

void WriteText(TBlob* blob, uint32_t position, const std::string& text) {
  blob->Write(position, static_cast<uint32_t>(text.size()), text.data());
}

TEST(CarvedBlob, BehavesAsAWrittenBlob) {
  Pool p;
  struct Case {
    const char* name;
    std::function<void(TBlob*)> change;
    std::string expected;
  } cases[] = {
      {"read as filled", [](TBlob*) {}, "white stork"},
      {"overwritten in place", [](TBlob* b) { WriteText(b, 6, "STORK"); }, "white STORK"},
      {"grown beyond its first piece",
       [](TBlob* b) { WriteText(b, 11, std::string(70000, 'x')); },
       "white stork" + std::string(70000, 'x')},
      {"truncated", [](TBlob* b) { b->Truncate(5); }, "white"},
      {"cleared", [](TBlob* b) { b->Clear(); }, ""},
      {"defragmented after growing",
       [](TBlob* b) {
         WriteText(b, 11, "s and black storks");
         b->Defrag();
       },
       "white storks and black storks"},
      {"line ends added", [](TBlob* b) { WriteText(b, 5, "\n"); b->AddCarriageReturns(); },
       "white\r\nstork"},
      {"made whole again by Assign",
       [](TBlob* b) {
         TBlob* other = new TBlob();
         other->SetAsAnsiString("grey heron");
         b->Assign(*other);
         other->Free();
       },
       "grey heron"},
  };
  for (const Case& c : cases) {
    TBlob* blob = Carved(p.pool, "white stork");
    blob->SetRollbackEnabled(false);
    c.change(blob);
    EXPECT_EQ(Content(blob), c.expected) << c.name;
    EXPECT_EQ(blob->GetSize(), c.expected.size()) << c.name;
    blob->Free();
    EXPECT_EQ(p.pool->LiveCount(), 0u) << c.name;
  }
}

// The parts die in every order the blob's own operations allow.
TEST(CarvedBlob, PartsOutliveEachOtherAndTheBlockGoesBackOnce) {
  Pool p;
  struct Case {
    const char* name;
    std::function<void(TValuePool*)> run;
  } cases[] = {
      {"rollback kept, then cancelled: the carved piece comes back",
       [](TValuePool* pool) {
         TBlob* blob = Carved(pool, "before");
         WriteText(blob, 0, "AFTER!");  // the carved piece moves to the rollback copy
         EXPECT_EQ(Content(blob), "AFTER!");
         blob->SetReadRollback(true);
         EXPECT_EQ(Content(blob), "before");
         blob->SetReadRollback(false);
         blob->Cancel();  // the carved store dies, its piece lives on in the rollback store
         EXPECT_EQ(Content(blob), "before");
         blob->Free();
       }},
      {"rollback committed: the carved piece dies with the rollback copy",
       [](TValuePool* pool) {
         TBlob* blob = Carved(pool, "before");
         WriteText(blob, 0, "after!");
         blob->Commit();
         EXPECT_EQ(Content(blob), "after!");
         blob->Free();
       }},
      {"the store held by another blob outlives the carved blob",
       [](TValuePool* pool) {
         TBlob* blob = Carved(pool, "shared bytes");
         TBlob* other = new TBlob();
         other->SetStore(blob->Store());
         blob->Free();
         EXPECT_EQ(Content(other), "shared bytes");
         WriteText(other, 12, " grown beyond the carve");
         EXPECT_EQ(Content(other), "shared bytes grown beyond the carve");
         other->Free();
       }},
      {"the piece shrunk to its content leaves the carve first",
       [](TValuePool* pool) {
         TBlob* blob = Carved(pool, "tern", false, 64);
         TBlobPiece* piece = blob->GetFirstPiece();
         blob->Store()->TrimPiece(piece);
         EXPECT_NE(blob->GetFirstPiece(), piece);
         EXPECT_EQ(Content(blob), "tern");
         blob->Free();
       }},
      {"compressed and back, then rolled back",
       [](TValuePool* pool) {
         const std::string text(400, 'q');
         TBlob* blob = Carved(pool, text, true);
         auto* compressed = static_cast<TCompressedBlob*>(blob);
         blob->SetRollbackEnabled(false);
         EXPECT_TRUE(compressed->SetCompressed(true));
         EXPECT_EQ(Content(blob), text);
         EXPECT_TRUE(compressed->SetCompressed(false));
         blob->SetRollbackEnabled(true);
         WriteText(blob, 0, "changed");
         blob->Cancel();
         EXPECT_EQ(Content(blob), text);
         blob->Free();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run(p.pool);
    EXPECT_EQ(p.pool->LiveCount(), 0u);
  }
}

// The size read next to the blob must answer as the store does for every shape a blob takes:
// where the store and its single piece of plain content lie where a carve lays them, it must
// answer; where the content is compressed, in a chain, or in a piece or store that moved away,
// it must leave the answer to the store (whose pointers alone know). A read that skipped the
// check of the piece's successor, of the content's form or of the first piece's place, or that
// looked at the wrong places, fails here.
TEST(CarvedBlob, SizeReadNextToTheBlobAnswersAsTheStoreForEveryShape) {
  enum Nearby { Answers, LeavesIt, Either };
  struct Case {
    const char* name;
    std::function<TBlob*(TValuePool*)> make;
    Nearby nearby;
  };
  const std::string longText(70000, 'x');
  const Case cases[] = {
      {"carved, as fetched", [](TValuePool* pool) { return Carved(pool, "white stork"); },
       Answers},
      {"carved, overwritten in place",
       [](TValuePool* pool) {
         TBlob* b = Carved(pool, "white stork");
         b->SetRollbackEnabled(false);
         WriteText(b, 6, "STORK");
         return b;
       },
       Answers},
      {"carved, truncated", [](TValuePool* pool) {
         TBlob* b = Carved(pool, "white stork");
         b->SetRollbackEnabled(false);
         b->Truncate(5);
         return b;
       },
       Answers},
      {"carved, grown into a chain",
       [&longText](TValuePool* pool) {
         TBlob* b = Carved(pool, "white stork");
         b->SetRollbackEnabled(false);
         WriteText(b, 11, longText);
         return b;
       },
       LeavesIt},
      {"carved, its piece trimmed out of the carve",
       [](TValuePool* pool) {
         TBlob* b = Carved(pool, "tern", false, 64);
         b->Store()->TrimPiece(b->GetFirstPiece());
         return b;
       },
       LeavesIt},
      {"carved, compressed content",
       [](TValuePool* pool) {
         TBlob* b = Carved(pool, std::string(400, 'q'), true);
         b->SetRollbackEnabled(false);
         EXPECT_TRUE(static_cast<TCompressedBlob*>(b)->SetCompressed(true));
         return b;
       },
       LeavesIt},
      {"carved, fetched bytes taken for compressed content",
       [](TValuePool* pool) {
         // The bytes a column kept compressed by the server arrives as: header and stream.
         TBlob* source = new (pool) TCompressedBlob();
         WriteText(source, 0, std::string(400, 'q'));
         EXPECT_TRUE(static_cast<TCompressedBlob*>(source)->SetCompressed(true));
         const TBlobPiece* packed = source->GetFirstPiece();
         const std::string bytes(reinterpret_cast<const char*>(
                                     const_cast<TBlobPiece*>(packed)->Data()),
                                 packed->UsedBytes);
         source->Free();
         TBlob* b = Carved(pool, bytes, true);
         b->SetRollbackEnabled(false);
         EXPECT_TRUE(static_cast<TCompressedBlobData*>(b->Store())->AdoptCompressedContent());
         return b;
       },
       LeavesIt},
      {"carved compressed blob, plain content",
       [](TValuePool* pool) { return Carved(pool, "short", true); }, Answers},
      {"carved, cleared",
       [](TValuePool* pool) {
         TBlob* b = Carved(pool, "white stork");
         b->SetRollbackEnabled(false);
         b->Clear();
         return b;
       },
       LeavesIt},
      {"carved, written with its rollback kept",
       [](TValuePool* pool) {
         TBlob* b = Carved(pool, "before");
         WriteText(b, 0, "AFTER! and more");
         return b;
       },
       Either},
      {"carved, its rollback shown",
       [](TValuePool* pool) {
         TBlob* b = Carved(pool, "before");
         WriteText(b, 0, "AFTER! and more");
         b->SetReadRollback(true);
         return b;
       },
       Either},
      {"another blob holding a carved store",
       [](TValuePool* pool) {
         TBlob* carved = Carved(pool, "shared bytes");
         TBlob* other = new (pool) TBlob();
         other->SetStore(carved->Store());
         carved->Free();
         return other;
       },
       LeavesIt},
      {"made, then its first write", [](TValuePool* pool) {
         TBlob* b = new (pool) TBlob();
         WriteText(b, 0, "grey heron");
         return b;
       },
       Answers},
      {"made, then its first write grown into a chain",
       [&longText](TValuePool* pool) {
         TBlob* b = new (pool) TBlob();
         WriteText(b, 0, "grey heron");
         WriteText(b, 10, longText);
         return b;
       },
       LeavesIt},
      {"made, another value taken, then written",
       [](TValuePool* pool) {
         TBlob* b = new (pool) TBlob();
         TBlob* between = new (pool) TBlob();
         WriteText(b, 0, "grey heron");
         between->Free();
         return b;
       },
       LeavesIt},
      {"made, first write larger than a piece",
       [&longText](TValuePool* pool) {
         TBlob* b = new (pool) TBlob();
         WriteText(b, 0, longText);
         return b;
       },
       LeavesIt},
      {"made, nothing written", [](TValuePool* pool) { return new (pool) TBlob(); }, LeavesIt},
      {"made compressed, written and compressed",
       [](TValuePool* pool) {
         TBlob* b = new (pool) TCompressedBlob();
         WriteText(b, 0, std::string(400, 'z'));
         EXPECT_TRUE(static_cast<TCompressedBlob*>(b)->SetCompressed(true));
         return b;
       },
       LeavesIt},
      {"made on the general heap, then written",
       [](TValuePool*) {
         TBlob* b = new TBlob();
         WriteText(b, 0, "grey heron");
         return b;
       },
       Either},
  };
  // Which shapes answer nearby follows from where a segmented pool places their parts; a heap
  // pool places each part anywhere, and then only a right answer or none is asked for.
  for (const bool segmented : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(segmented ? "segmented pool" : "heap pool");
      // A pool of its own: each shape starts from fresh memory, as a store being filled does.
      Pool p(segmented ? TValuePool::CreateSegmented() : TValuePool::CreateHeap());
      TBlob* blob = c.make(p.pool);
      // The content read to its end, which asks no size of the blob.
      std::vector<char> content(80000);
      const uint32_t contentSize = blob->Read(0, 0, content.data());
      const uint32_t byStore = blob->SizeByStore();
      EXPECT_EQ(byStore, contentSize);
      EXPECT_EQ(blob->GetSize(), contentSize);
      uint32_t nearby = 0xFFFFFFFF;
      const bool answered = blob->SizeNearby(nearby);
      if (answered) {
        EXPECT_EQ(nearby, contentSize);
      }
      if (c.nearby != Either && segmented) {
        EXPECT_EQ(answered, c.nearby == Answers);
      }
      blob->Free();
      EXPECT_EQ(p.pool->LiveCount(), 0u);
    }
}

TEST(CarvedBlob, UnusedRoomOfTheLatestCarveGoesBack) {
  // Only a segmented pool can give back the tail of a value.
  Pool p(TValuePool::CreateSegmented());
  TBlob* first = Carved(p.pool, "ab", false, 400);
  EXPECT_EQ(first->GetFirstPiece()->Capacity, 2u);  // the latest carve gave its tail back
  TBlob* second = Carved(p.pool, "cd", false, 400);
  // Both carves are whole and apart: writing one to its capacity leaves the other alone.
  WriteText(first, 0, "AB");
  EXPECT_EQ(Content(second), "cd");
  EXPECT_EQ(Content(first), "AB");
  first->Free();
  // The block of the first goes back to its size class and serves the next carve of that class,
  // which cannot give room back: it is not the latest.
  TBlob* third = Carved(p.pool, "ef", false, 2);
  EXPECT_EQ(Content(third), "ef");
  EXPECT_EQ(Content(second), "cd");
  second->Free();
  third->Free();
  EXPECT_EQ(p.pool->LiveCount(), 0u);
}

// A store that is closed lets go of its pool; a blob fetched into it and still held keeps the
// pool alive until it is freed, whatever part goes last.
TEST(CarvedBlob, OutlivesTheStoreThatReleasedItsPool) {
  TValuePool* pool = TValuePool::Create();
  TBlob* blob = Carved(pool, "kept after close");
  WriteText(blob, 0, "KEPT");  // the carved piece is now the rollback copy's
  pool->Detach();
  EXPECT_EQ(Content(blob), "KEPT after close");
  blob->Cancel();
  EXPECT_EQ(Content(blob), "kept after close");
  blob->Free();  // the last part: the pool goes with it (a leak otherwise)
}

TEST(CarvedBlob, MisuseIsRefused) {
  Pool p;
  EXPECT_THROW(TBlob::CreateCarved(p.pool, false, false, 0), EAssertionFailed);
  TBlob* plain = new (p.pool) TBlob();
  EXPECT_THROW(plain->FinishCarved(0), EAssertionFailed);
  plain->Free();
  TBlob* blob = Carved(p.pool, "abc", false, 8);
  EXPECT_THROW(blob->FinishCarved(100), EAssertionFailed);  // more than the piece holds
  blob->Free();
  EXPECT_EQ(p.pool->LiveCount(), 0u);
}

}  // namespace
