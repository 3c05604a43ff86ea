#pragma once
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tessarium::testing {

// Runs a shell command and returns what it printed; throws when it fails.
inline std::string RunAndRead(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (status != 0) throw std::runtime_error("failed (" + std::to_string(status) + "): " + command);
    return output;
}

// Writes a clip of `frames` frames of `width` x `height` at `rate` frames per second with the ffmpeg program:
// a slow pan across `photo` (one pixel to the right per frame), coded with `codec` ("-c:v" and its options).
// The container follows the extension of `path`.
inline void MakePanClip(const std::string& photo, const std::string& path, int frames, int width, int height,
                        const std::string& rate, const std::string& codec) {
    const std::string filter = "scale=480:-2,crop=" + std::to_string(width) + ":" + std::to_string(height) +
                               ":x='min(n\\,iw-" + std::to_string(width) + ")':y='(ih-" + std::to_string(height) +
                               ")/2'";
    RunAndRead("ffmpeg -nostdin -v error -y -loop 1 -framerate " + rate + " -i '" + photo + "' -vf \"" + filter +
               "\" -frames:v " + std::to_string(frames) + " " + codec + " '" + path + "' 2>&1");
}

// What ffprobe says about the first picture stream of a file, frames counted by decoding them all: codec_name,
// width, height, r_frame_rate, nb_read_frames.
inline std::map<std::string, std::string> ProbeVideo(const std::string& path) {
    std::istringstream lines(RunAndRead(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" + path + "' 2>/dev/null"));
    std::map<std::string, std::string> fields;
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

}  // namespace tessarium::testing
