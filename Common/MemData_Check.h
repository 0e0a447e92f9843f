// The record store's invariant checker: walks everything a store keeps and tells the first
// thing that disagrees. Meant to run after every operation in tests and under the fuzz targets
// that build stores; it reads only and costs a walk of the whole store. Part of unit MemData.
#pragma once

#include <string>

class TMemData;

// Checks:
// - the record list: linked both ways from its first to its last item, every item in use and in
//   a live block, the current item on it, record numbers consecutive over the visible items and
//   their count the store's record count (where every item's filter answer is known);
// - the item blocks: linked both ways, each counting the items in use it holds, those being the
//   items on the record list, in the cached-update list and their rollback copies, the rest on the
//   free list, which is linked both ways and holds only free items of live blocks;
// - the string heap's free lists, and that each heap value a record holds is live;
// - the blobs records hold: their pieces linked both ways within the store, no piece holding more
//   than it can, and a carved blob's block counting its live parts;
// - the reference list: the fields visited for values held by reference, where the layout is
//   current.
// Returns a description of the first fault, empty when there is none.
std::string CheckRecordStore(TMemData& store);
