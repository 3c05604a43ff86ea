#pragma once
#include <cstdint>
#include <string>

namespace tessarium {

// The memory figures of the status bar, read from /proc: the program's working set (VmRSS of
// /proc/self/status) and the available physical memory (MemAvailable of /proc/meminfo), in bytes; -1 when
// the figure cannot be read.
int64_t WorkingSetBytes();
int64_t AvailableMemoryBytes();

// The value of a "Key:   1234 kB" line of a /proc status text, in bytes; -1 when the key is missing or its
// value is not a number of kB.
int64_t ProcKilobyteField(const std::string& text, const std::string& key);

}  // namespace tessarium
