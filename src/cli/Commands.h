#pragma once
#include <string>

namespace tessarium::cli {

// Each sub-command takes the arguments after its name and returns the process exit code.
int RunTableCommand(int argc, char** argv);
int RunMosaicCommand(int argc, char** argv);
int RunBrickLinkCommand(int argc, char** argv);
int RunVideoCommand(int argc, char** argv);

// A folder named on the command line as an absolute path without "." or ".." parts or a trailing slash: tables
// store their picture folder, and a relative one would point elsewhere once the table is read from another
// working folder.
std::string AbsoluteFolder(const std::string& folder);

// Where a command that reads the BrickLink data takes it from: the folder given (--settings, --bricklink); else
// the data folder's Settings once it holds any of the four files; else (a fresh installation, before the
// window's first start copied them there) the data shipped with the program, with a note on stderr.
std::string BrickLinkDataToRead(const std::string& given);

}  // namespace tessarium::cli
