// Colour tables and project files: the dataset reader on any XML, then the table writer on what was read.
#include <string>

#include "FuzzSupport.h"
#include "model/BrickGrid.h"
#include "model/Controls.h"
#include "model/TableFile.h"
#include "outputs/Dataset.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessarium;
    try {
        XmlDocument document = XmlDocument::ParseString(fuzz::Bytes(data, size), "input.xml");
        ColourTable table;
        MainControls controls;
        std::string source;
        BrickGrid projectGrid, brickGrid;
        DatasetReadContext context{table, controls, source, projectGrid, &brickGrid};
        DatasetReadResult result;
        ReadDatasetDocument(document, context, result);
        XmlWriter xml;
        xml.Open("dataset");
        WriteLegoTableElements(xml, table);
        xml.Close();
    } catch (const PlatformError&) {}
    return 0;
}
