/*
 * Holds a complete colour table as XML text inside the program and can write it out as an ordinary
 * file. BuiltinTableText owns the text and hands out a reference to it; WriteBuiltinTable joins
 * folder and file name, stores that text there and returns the path, so a caller can go on with a
 * normal table file. Nothing here parses the XML or fills a ColourTable. The text has to agree
 * with itself: the set's number attribute, 8, equals its count of colours, and the colour numbers
 * used under the stones are all declared in the set.
 */
#include <filesystem>
#include <string>

#include "model/ColourTable.h"
#include "platform/AtomicFile.h"

namespace tessarium {

// The table of last resort, carried as the text of a dataset file: eight colours and four stone kinds with
// BrickLink colour numbers and part numbers. It is indented by two spaces per level with the XML declaration
// broken over two lines, which every reader of the format accepts.
const std::string& BuiltinTableText() {
    // The literal opens directly with the XML declaration, because XML allows nothing before it,
    // not even a line break. Table indices follow file order: White is colour 0, Black colour 1
    // and Purple colour 7, although their numbers are 1, 11 and 24. Stones 3004 (index 1) and 3065
    // (index 3) are both 1x2, so FillStoneBySize ends with 3 in slot [1][2]; swapping the two
    // stones would change which one that lookup finds. Stone 3065 has no entry for Orange, Green
    // or Purple, so a reader must cope with absent pairs. An amount of 0 means unlimited pieces.
    static const std::string text = R"xml(<?xml version="1.0"
  encoding="UTF-8"?>
<dataset>
  <unity>100</unity>
  <library>Lego</library>
  <folder/>
  <bricklink>True</bricklink>
  <combo>False</combo>
  <set number="8">
    <color number="1">
      <name>White</name>
      <red>255</red>
      <green>255</green>
      <blue>255</blue>
    </color>
    <color number="11">
      <name>Black</name>
      <red>33</red>
      <green>33</green>
      <blue>33</blue>
    </color>
    <color number="5">
      <name>Red</name>
      <red>179</red>
      <green>0</green>
      <blue>6</blue>
    </color>
    <color number="4">
      <name>Orange</name>
      <red>255</red>
      <green>126</green>
      <blue>20</blue>
    </color>
    <color number="3">
      <name>Yellow</name>
      <red>247</red>
      <green>209</green>
      <blue>23</blue>
    </color>
    <color number="6">
      <name>Green</name>
      <red>0</red>
      <green>100</green>
      <blue>46</blue>
    </color>
    <color number="7">
      <name>Blue</name>
      <red>0</red>
      <green>87</green>
      <blue>166</blue>
    </color>
    <color number="24">
      <name>Purple</name>
      <red>165</red>
      <green>73</green>
      <blue>156</blue>
    </color>
  </set>
  <bricks>
    <stone ID="3003">
      <color number="1">
        <name>White</name>
        <width>2</width>
        <height>2</height>
        <cost>5</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="11">
        <name>Black</name>
        <width>2</width>
        <height>2</height>
        <cost>6</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="5">
        <name>Red</name>
        <width>2</width>
        <height>2</height>
        <cost>5</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="4">
        <name>Orange</name>
        <width>2</width>
        <height>2</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="3">
        <name>Yellow</name>
        <width>2</width>
        <height>2</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="6">
        <name>Green</name>
        <width>2</width>
        <height>2</height>
        <cost>6</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="7">
        <name>Blue</name>
        <width>2</width>
        <height>2</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="24">
        <name>Purple</name>
        <width>2</width>
        <height>2</height>
        <cost>22</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
    </stone>
    <stone ID="3004">
      <color number="1">
        <name>White</name>
        <width>1</width>
        <height>2</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="11">
        <name>Black</name>
        <width>1</width>
        <height>2</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="5">
        <name>Red</name>
        <width>1</width>
        <height>2</height>
        <cost>6</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="4">
        <name>Orange</name>
        <width>1</width>
        <height>2</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="3">
        <name>Yellow</name>
        <width>1</width>
        <height>2</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="6">
        <name>Green</name>
        <width>1</width>
        <height>2</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="7">
        <name>Blue</name>
        <width>1</width>
        <height>2</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="24">
        <name>Purple</name>
        <width>1</width>
        <height>2</height>
        <cost>20</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
    </stone>
    <stone ID="3005">
      <color number="1">
        <name>White</name>
        <width>1</width>
        <height>1</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="11">
        <name>Black</name>
        <width>1</width>
        <height>1</height>
        <cost>4</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="5">
        <name>Red</name>
        <width>1</width>
        <height>1</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="4">
        <name>Orange</name>
        <width>1</width>
        <height>1</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="3">
        <name>Yellow</name>
        <width>1</width>
        <height>1</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="6">
        <name>Green</name>
        <width>1</width>
        <height>1</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="7">
        <name>Blue</name>
        <width>1</width>
        <height>1</height>
        <cost>3</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="24">
        <name>Purple</name>
        <width>1</width>
        <height>1</height>
        <cost>47</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
    </stone>
    <stone ID="3065">
      <color number="1">
        <name>White</name>
        <width>1</width>
        <height>2</height>
        <cost>9</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="11">
        <name>Black</name>
        <width>1</width>
        <height>2</height>
        <cost>13</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="5">
        <name>Red</name>
        <width>1</width>
        <height>2</height>
        <cost>8</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="3">
        <name>Yellow</name>
        <width>1</width>
        <height>2</height>
        <cost>11</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
      <color number="7">
        <name>Blue</name>
        <width>1</width>
        <height>2</height>
        <cost>8</cost>
        <amount>0</amount>
        <file>No file</file>
      </color>
    </stone>
  </bricks>
</dataset>
)xml";
    // The string is a function-local static: it is built on the first call, with initialisation
    // that C++ guarantees to happen once even when threads race, and later calls return the same
    // object. Callers may therefore keep the reference while the program runs, without copying
    // several kilobytes of text.
    return text;
}

// Writes the text afresh on every call, with no test for an existing file, so edits made to an
// earlier copy in the work folder are lost. The returned path is the one written to, still
// relative if `workFolder` was relative.
std::string WriteBuiltinTable(const std::string& workFolder) {
    // The path operator adds a separator only where one is needed, so "work" and "work/" lead to
    // the same file. An empty folder gives the bare file name, which then refers to the current
    // directory. The file name must stay relative, since joining an absolute one would discard the
    // folder.
    std::string path = (std::filesystem::path(workFolder) / kBuiltinTableFileName).string();
    // The write comes before the return, so if it throws, the caller receives no path and cannot
    // mistake an unwritten file for a finished one.
    WriteFileAtomic(path, BuiltinTableText());
    return path;
}

}  // namespace tessarium
