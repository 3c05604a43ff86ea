#pragma once

namespace tessarium::cli {

// Each sub-command takes the arguments after its name and returns the process exit code.
int RunTableCommand(int argc, char** argv);
int RunMosaicCommand(int argc, char** argv);
int RunBrickLinkCommand(int argc, char** argv);
int RunVideoCommand(int argc, char** argv);

}  // namespace tessarium::cli
