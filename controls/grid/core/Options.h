// Settings of the string grid itself that are not objects of their own family: column sizing
// and the enumerations of its looks, hints, scrolling and search footer.
#pragma once

#include <cstdint>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Types.h"
#include "controls/grid/core/Data.h"

class TZozIvozedOrer;

enum class TColumnSizeLocation : uint8_t { clRegistry, clIniFile };
enum class TAutoSizeRows : uint8_t { arAll, arNormal, arFixed };

class TColumnSize : public TPersistent {
  ADVGRID_FIELD(bool, Save, false)
  ADVGRID_FIELD(bool, SynchWithGrid, false)
  ADVGRID_FIELD(bool, SynchNormalCellsOnly, false)
  ADVGRID_FIELD(TColumnSizeLocation, Location, TColumnSizeLocation::clRegistry)
  ADVGRID_FIELD(TAutoSizeRows, Rows, TAutoSizeRows::arAll)
 public:
  explicit TColumnSize(TZozIvozedOrer* grid) : FGrid(grid) {}
  // Everything but StretchAll, from a TColumnSize only.
  void Assign(TPersistent* source) override;
  const String& Key() const { return FKey; }
  void SetKey(const String& value) { FKey = value; }
  const String& Section() const { return FSection; }
  void SetSection(const String& value) { FSection = value; }
  bool Stretch() const { return FStretch; }
  // Both stretch the grid's columns at once when the grid is on a parent.
  void SetStretch(bool value);
  bool StretchAll() const { return FStretchAll; }
  // On, the stretch column becomes -1 (the last).
  void SetStretchAll(bool value);
  int StretchColumn() const { return FStretchColumn; }
  void SetStretchColumn(int value) { FStretchColumn = value; }

 private:
  TZozIvozedOrer* FGrid;
  String FKey;
  String FSection;
  bool FStretch = false;
  bool FStretchAll = false;
  int FStretchColumn = -1;
};

enum class TGridLook : uint8_t {
  glStandard,
  glSoft,
  glClassic,
  glQex,
  glXP,
  glListView,
  glVista,
  glWin7,
  glOffice2007,
  glCustom
};
enum class THintShowLargeTextPos : uint8_t { hpCell, hpCursor };
enum class THoverFixedCells : uint8_t { hfNone, hfFixedRows, hfFixedColumns, hfAll };
enum class TIntelliPan : uint8_t { ipVertical, ipHorizontal, ipBoth, ipNone };
enum class TInvalidEntryIcon : uint8_t { ieNone, ieInfo, ieWarning, ieError };
enum class TScrollBarAlways : uint8_t { saNone, saVert, saHorz, saBoth };
enum class TScrollType : uint8_t { ssNormal, ssFlat, ssEncarta, ssMetro };
enum class TScrollHintType : uint8_t { shNone, shVertical, shHorizontal, shBoth };
enum class TSearchFooterAction : uint8_t { saFindFirst, saFindNext, saFindPrevious };
