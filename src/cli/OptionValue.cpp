/*
 * Fetches an option's value for argument loops that step through argv themselves.
 */
#include "cli/OptionValue.h"

namespace tessarium::cli {

std::string TakeOptionValue(int argc, char** argv, int& i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) throw UsageError(option + " needs a value");
    const std::string value = argv[i + 1];
    // Only two dashes count, so a value such as "-5" is still taken.
    if (value.rfind("--", 0) == 0)
        throw UsageError(option + " needs a value, not the option " + value +
                         " (write a file name that begins with \"--\" as \"./" + value + "\")");
    ++i;
    return value;
}

}  // namespace tessarium::cli
