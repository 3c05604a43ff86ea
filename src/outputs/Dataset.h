#pragma once
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "model/BrickGrid.h"

// The dataset file: one XML format for colour tables and projects. A table file holds the header values, the
// colours and the stone kinds with their entries; a project file adds the main window's settings and, when a
// mosaic exists, the brick layout.

namespace tessarium {

class XmlDocument;

// The literal message shown when a mandatory element of a table or project file is missing.
inline constexpr const char* kDatasetReadErrorMessage = "Error in reading project file. Please try again";

// What a read restores besides the table.
struct DatasetReadContext {
    ColourTable& table;
    // The project settings go into these controls; the library as selected when the read starts decides whether
    // picture names are read; the read then selects the file's library and clears photoMosaic and
    // picturesForLayout when the table has no complete set of pictures.
    MainControls& controls;
    std::string& sourcePicture;      // the project's source picture path
    BrickGrid& projectGrid;          // the brick layout stored in a project, sized W x H by the project
    BrickGrid* brickGrid = nullptr;  // when given: emptied with the table and sized W x H by a project
};

// The library type radio buttons after a read.
enum class LibrarySelection { Unchanged, Lego, Ministeck };

// What the caller shows and applies after a read.
struct DatasetReadResult {
    // The file passed the checks made before reading: the table (and the brick grid given) was emptied and
    // refilled, completely or, after an error, in part.
    bool tableReplaced = false;
    // A mandatory element was missing: reading stopped there, the parts read so far stay, the post-read steps
    // ran. The caller shows kDatasetReadErrorMessage. missingElement names the element ("dataset/set").
    bool mandatoryMissing = false;
    std::string missingElement;
    // Pictures named by a Lego table that do not exist, one line each: "folder/name", (quoted, with a comma).
    std::vector<std::string> missingPictures;
    bool hasSettings = false;
    // The data block stored at least one brick (a block without any counts as none).
    bool hasData = false;
    // The settings say the bricks were laid like a wall (an element only wall projects carry).
    bool wall = false;
    // The colour checks a project stored (activecolors), as far as they were read; a project being opened
    // applies them to the colour list (ApplyColourChecks).
    std::vector<bool> activeColours;
    LibrarySelection library = LibrarySelection::Unchanged;
};

// Reads a table or project file into context.table (and the project parts into the rest of the context).
//
// The file is parsed first; only a well-formed file resets and refills the table, so a file that cannot be
// read or parsed leaves the previous table and colour checks as they were and throws PlatformError. A file
// with a stone side outside 0..63 studs, a unity below 1 or a project setting outside the range of its control
// (filter, depth, multiplier for the project's size, engines, mix, weights) is rejected the same way, before
// anything changes, with a message naming the element.
// A value that does not convert throws PlatformError naming the element and the file; what was read so far
// stays (colour and stone counts always match the sizes of the table's arrays), the post-read steps do not
// run, and `result` holds what was read (the colour checks among it). A missing mandatory element is not an
// exception: see DatasetReadResult::mandatoryMissing.
//
// The caller runs ComputeShades afterwards, shows result.missingPictures as a warning and, when
// mandatoryMissing, the error message.
void ReadDataset(const std::string& path, DatasetReadContext& context, DatasetReadResult& result);
DatasetReadResult ReadDataset(const std::string& path, DatasetReadContext& context);
// The same for a document already parsed (`document.SourceName()` names it in messages).
void ReadDatasetDocument(const XmlDocument& document, DatasetReadContext& context, DatasetReadResult& result);

// What the writers take: the table and, for a project, the main window's state.
struct DatasetWriteContext {
    const ColourTable& table;
    const MainControls& controls;    // settings of a project; SaveDataset chooses the writer by its radios
    const std::string& sourcePicture;
    const BrickGrid& brickGrid;      // the layout of the current run
    int W = 0, H = 0;                // mosaic size of the current run
    bool mosaicExists = false;       // the data block is written only when a mosaic exists
};

// The document text of the Lego and Ministeck variants. withProject adds the settings and (when a mosaic
// exists) the data block. Callers run BuildEntryTexts first where the entry texts may be stale.
std::string DatasetLegoText(bool withProject, const DatasetWriteContext& context);
std::string DatasetMinisteckText(bool withProject, const DatasetWriteContext& context);

// Write the document at `path`, replacing the file; a failed write leaves an existing file as it was and throws
// PlatformError.
void WriteDatasetLego(const std::string& path, bool withProject, const DatasetWriteContext& context);
void WriteDatasetMinisteck(const std::string& path, bool withProject, const DatasetWriteContext& context);

// Writes with the Lego or the Ministeck variant, as the controls' library says.
void SaveDataset(const std::string& path, bool withProject, const DatasetWriteContext& context);

}  // namespace tessarium
