#include "shell/PartsListCommand.h"

#include "outputs/PartsList.h"

namespace tessarium {

void WritePartsListFor(Session& session, const ColourTable& table, const std::string& basePath) {
    const InterfaceTexts& texts = session.texts;
    PartsListInputs inputs{table,
                           session.bricks,
                           session.usage,
                           session.engine,
                           session.controls,
                           [&texts](TextId id) { return texts.Text(id); },
                           session.ministeckSets,
                           session.ministeckStrips,
                           session.ministeckSetPrice,
                           session.ministeckStripPrice,
                           session.view.optimiseSavingText};
    std::string warning = WritePartsList(inputs, basePath + ".xls");
    if (!warning.empty()) session.ui->ShowMessage(MessageKind::Warning, warning, MessageButtons::Ok);
}

void WritePartsListFor(Session& session, const std::string& basePath) {
    WritePartsListFor(session, session.table, basePath);
}

}  // namespace tessarium
