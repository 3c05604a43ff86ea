/*
 * Decides where results can be written and moves the session there when the current folder refuses
 * files. EnsureWritableResults works out the current folder, asks OtherResultsFolder for a
 * replacement and changes the session only after the user agrees. Both take the current folder
 * from CurrentResultsFolder, so the folder tested and the one ruled out as replacement are the
 * same.
 */
#include "shell/ResultsFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "render/ResultFiles.h"

namespace tessarium {

bool FolderWritable(const std::string& folder) {
    std::error_code error;
    // The error code overload keeps a folder that cannot be examined from throwing; it counts as
    // not writable.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return false;
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

namespace {

std::string CurrentResultsFolder(const Session& session) {
    if (!session.resultsFolder.empty()) return session.resultsFolder;
    return session.sourceFile.empty() ? std::string() : DefineSaveName(session.sourceFile).resultsFolder;
}

// Compares what the paths lead to, so two spellings or a symbolic link to one folder match. A path
// that cannot be resolved, such as an empty one, counts as different.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::string OtherResultsFolder(const Session& session) {
    const std::string current = CurrentResultsFolder(session);
    const std::string& configured = session.folders.results;
    if (FolderWritable(configured) && !SameFolder(configured, current)) return configured;
    if (session.folders.data.empty()) return "";
    const std::string own = JoinPath(session.folders.data, "Results");
    std::error_code error;
    // A failure here is not reported separately: the FolderWritable test below then yields the
    // empty result.
    std::filesystem::create_directories(own, error);
    return FolderWritable(own) && !SameFolder(own, current) ? own : std::string();
}

bool EnsureWritableResults(Session& session) {
    const std::string current = CurrentResultsFolder(session);
    // Only a folder that is there and refuses files is named here; a missing one is reported by the write that
    // needs it, with the file's name.
    std::error_code error;
    if (current.empty() || !std::filesystem::is_directory(current, error) || FolderWritable(current)) return true;
    const InterfaceTexts& t = session.texts;
    const std::string other = OtherResultsFolder(session);
    if (other.empty()) {
        const std::string fallback = "The folder %s cannot be written: the results are not saved.";
        session.ui->ShowMessage(MessageKind::Warning,
                                Format(t.Window(WindowText::FolderNotWritable, fallback).c_str(), current.c_str()),
                                MessageButtons::Ok);
        return false;
    }
    const std::string fallback = "The folder %s cannot be written. Save the results in %s instead?";
    const std::string question =
        Format(t.Window(WindowText::ResultsNotWritable, fallback).c_str(), current.c_str(), other.c_str());
    if (session.ui->ShowMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) != Answer::Yes) return false;
    // The base must be read before it is replaced, since only its file name carries over:
    // "/a/cat_result" moved to "/b" becomes "/b/cat_result".
    const std::string base = session.resultBase.empty() ? DefineSaveName(session.sourceFile).resultBase
                                                        : session.resultBase;
    session.resultsFolder = other;
    session.resultBase = JoinPath(other, std::filesystem::path(base).filename().string());
    return true;
}

}  // namespace tessarium
