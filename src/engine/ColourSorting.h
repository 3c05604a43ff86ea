#pragma once
#include <vector>

#include "model/ColourTable.h"

// Re-ordering the colours of a table by a key computed from each colour's red, green and blue.

namespace tessarium {

// The keys the colour sort offers; Original keeps the file order.
enum class ColourSortKey { Hue, Rgb, Perceptive, Original };

// round(360 x HSL hue) with hue on 0..1; every grey has key 0, like pure red; green 120, blue 240.
int HueSortKey(int red, int green, int blue);
// red + green + blue: black first, white last.
int RgbSortKey(int red, int green, int blue);
// round(100 x Cr), Cr the red-difference chroma of full-range BT.601 YCbCr (-0.5..0.5) on 0..1 channels.
int PerceptiveSortKey(int red, int green, int blue);
int ColourSortKeyOf(ColourSortKey key, int red, int green, int blue);

// The new colour order: entry p is the 0-based index of the colour that moves to position p. The colours are
// ranked by their keys with the engine's RankSort, so equal keys end where that sort leaves them. Original gives
// the identity.
std::vector<int> ColourSortOrder(const ColourTable& table, ColourSortKey key);

// Re-orders every per-colour item of the table by `order` (as ColourSortOrder gives it): the colours (number,
// name, RGB, argb, enabled and the rest) and every stone kind's entries. When `withPictures` is set, the picture
// slots of sizes 0..19 x 0..19 move with their colours too; larger slots stay where they are.
void ReorderColours(ColourTable& table, const std::vector<int>& order, bool withPictures);

}  // namespace tessarium
