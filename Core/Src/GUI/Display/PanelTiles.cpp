#include "PanelTiles.h"

#include "Lcd.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kTile = 8;
constexpr int kColumns = kLcdWidth / kTile;
constexpr int kRows = kLcdHeight / kTile;
static_assert(kLcdWidth % kTile == 0 && kLcdHeight % kTile == 0, "whole tiles");
static_assert(kColumns <= 64, "a row of tiles fits one word");

using TileRow = uint64_t;
constexpr TileRow kAllColumns = (TileRow{1} << kColumns) - 1;

// Bit c of row r stands for the tile at column c, row r. Until the first drawing after power-on
// the panel may show anything.
TileRow dirty[kRows] = {};
TileRow stale[kRows] = {};
bool known = false;

struct Area {
    int x0, y0, x1, y1; // x1, y1 excluded
};

TileRow columnsOf(int first, int last) {
    const TileRow upToLast = last + 1 >= 64 ? ~TileRow{0} : (TileRow{1} << (last + 1)) - 1;
    return upToLast & ~((TileRow{1} << first) - 1);
}

void markAllDirty() {
    std::fill(std::begin(dirty), std::end(dirty), kAllColumns);
    known = true;
}

// Calls op(columns, area) for each run of set tiles in rows firstRow to lastRow of map, within
// mask; neighbouring rows with the same bits go together, and each run's area spans them. The
// bits of a group are read before op is called for its runs.
template <typename Op>
void forEachRun(const TileRow* map, int firstRow, int lastRow, TileRow mask, Op op) {
    int row = firstRow;
    while (row <= lastRow) {
        const TileRow bits = map[row] & mask;
        int end = row;
        while (end + 1 <= lastRow && (map[end + 1] & mask) == bits) {
            ++end;
        }
        TileRow left = bits;
        while (left != 0) {
            int first = 0;
            while (((left >> first) & 1U) == 0) {
                ++first;
            }
            int last = first;
            while (last + 1 < kColumns && ((left >> (last + 1)) & 1U) != 0) {
                ++last;
            }
            const TileRow run = columnsOf(first, last);
            left &= ~run;
            op(run, row, end,
               Area{first * kTile, row * kTile, (last + 1) * kTile, (end + 1) * kTile});
        }
        row = end + 1;
    }
}

void fillBlack(int x0, int y0, int x1, int y1) {
    if (x1 > x0 && y1 > y0) {
        LCD_DrawFilledRectangle(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0),
                                static_cast<uint16_t>(x1 - x0), static_cast<uint16_t>(y1 - y0), 0);
    }
}

// Blackens the area but for what the window covers.
void fillBlackAround(const Area& area, const Area& window) {
    const Area inner{std::max(area.x0, window.x0), std::max(area.y0, window.y0),
                     std::min(area.x1, window.x1), std::min(area.y1, window.y1)};
    if (inner.x0 >= inner.x1 || inner.y0 >= inner.y1) {
        fillBlack(area.x0, area.y0, area.x1, area.y1);
        return;
    }
    fillBlack(area.x0, area.y0, area.x1, inner.y0);
    fillBlack(area.x0, inner.y1, area.x1, area.y1);
    fillBlack(area.x0, inner.y0, inner.x0, inner.y1);
    fillBlack(inner.x1, inner.y0, area.x1, inner.y1);
}

// Blackens the stale tiles of rows firstRow to lastRow within mask, but for what the window
// covers. A tile is no longer stale before it is filled, so the fills pass it by.
void clearStale(int firstRow, int lastRow, TileRow mask, const Area& window) {
    forEachRun(stale, firstRow, lastRow, mask, [&](TileRow run, int row, int end, Area area) {
        for (int r = row; r <= end; ++r) {
            stale[r] &= ~run;
        }
        fillBlackAround(area, window);
    });
}

} // namespace

namespace PanelTiles {

void beforeWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    if (!claim(x0, y0, x1, y1)) {
        return;
    }
    const int right = std::min<int>(x1, kLcdWidth - 1);
    const int bottom = std::min<int>(y1, kLcdHeight - 1);
    const TileRow mask = columnsOf(x0 / kTile, right / kTile);
    for (int row = y0 / kTile; row <= bottom / kTile; ++row) {
        dirty[row] |= mask;
    }
}

bool claim(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    if (!known) {
        markAllDirty();
    }
    if (x0 > x1 || y0 > y1 || x0 >= kLcdWidth || y0 >= kLcdHeight) {
        return false;
    }
    const int right = std::min<int>(x1, kLcdWidth - 1);
    const int bottom = std::min<int>(y1, kLcdHeight - 1);
    const TileRow mask = columnsOf(x0 / kTile, right / kTile);
    clearStale(y0 / kTile, bottom / kTile, mask, Area{x0, y0, right + 1, bottom + 1});
    return true;
}

void blackened(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    // The tiles inside the area whole.
    const int firstColumn = (x + kTile - 1) / kTile;
    const int endColumn = std::min<int>(x + w, kLcdWidth) / kTile;
    const int firstRow = (y + kTile - 1) / kTile;
    const int endRow = std::min<int>(y + h, kLcdHeight) / kTile;
    if (firstColumn >= endColumn || firstRow >= endRow) {
        return;
    }
    const TileRow covered = columnsOf(firstColumn, endColumn - 1);
    for (int row = firstRow; row < endRow; ++row) {
        dirty[row] &= ~covered;
    }
}

void forEachDirtyPart(uint16_t x, uint16_t y, uint16_t w, uint16_t h, AreaFill fill) {
    if (!known) {
        markAllDirty();
    }
    const int x1 = std::min<int>(x + w, kLcdWidth);
    const int y1 = std::min<int>(y + h, kLcdHeight);
    if (x >= x1 || y >= y1) {
        return;
    }
    const TileRow mask = columnsOf(x / kTile, (x1 - 1) / kTile);
    forEachRun(dirty, y / kTile, (y1 - 1) / kTile, mask, [&](TileRow, int, int, Area area) {
        const int left = std::max<int>(x, area.x0);
        const int top = std::max<int>(y, area.y0);
        fill(static_cast<uint16_t>(left), static_cast<uint16_t>(top),
             static_cast<uint16_t>(std::min(x1, area.x1) - left),
             static_cast<uint16_t>(std::min(y1, area.y1) - top));
    });
}

void clearLater() {
    if (!known) {
        markAllDirty();
    }
    std::copy(std::begin(dirty), std::end(dirty), std::begin(stale));
}

void finishClear() { clearStale(0, kRows - 1, kAllColumns, Area{0, 0, 0, 0}); }

void forgetAll() {
    markAllDirty();
    std::fill(std::begin(stale), std::end(stale), TileRow{0});
}

} // namespace PanelTiles
