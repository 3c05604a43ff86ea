#pragma once
#include <stdexcept>
#include <string>

namespace tessarium::cli {

// A wrong command line: the command prints the reason with its usage and exits with code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of the option argv[i], which is the next argument; `i` is moved onto it. Throws UsageError when
// there is none, and when the next argument begins with "--": that is the next option, left without a value
// in front of it (`--wanted-list --xls`), and taking it as the value would write a file named like an option.
// A value that really begins with "--" is written differently ("./--name" for a file).
std::string TakeOptionValue(int argc, char** argv, int& i);

}  // namespace tessarium::cli
