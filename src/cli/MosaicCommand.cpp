#include <cstdio>

#include "cli/Commands.h"

namespace tessarium::cli {

int RunMosaicCommand(int, char**) {
    std::fprintf(stderr, "tessarium-cli: this command is not available in this build yet\n");
    return 2;
}

}  // namespace tessarium::cli
