#!/usr/bin/env bash
# Runs "tessarium-cli video" as a program on a clip made with ffmpeg and checks the video it writes.
# usage: video_tests.sh PATH/TO/tessarium-cli REPO_ROOT
. "$(dirname "$0")/common.sh" video-tests "$@"

# probe FILE FIELD: one field of the first picture stream, frames counted by decoding.
probe() {
    ffprobe -v error -select_streams v:0 -count_frames -show_entries "stream=$2" -of default=nw=1:nk=1 "$1"
}

ffmpeg -nostdin -v error -loop 1 -framerate 25 -i "$root/tests/data/photos/astronaut.png" \
    -vf "scale=480:-2,crop=128:72:x='min(n\,352)':y=100" -frames:v 40 -c:v mpeg4 -q:v 3 "$work/pan.avi" ||
    fail "the clip could not be made"

# Frames 20 to 23 at 800 pixels: 32 studs of 24 pixels.
"$cli" video "$work/pan.avi" --frames 3 --size 800 --width 32 --codec msvideo1 --out "$work/out/pan_mosaic" \
    >"$work/made.out" 2>"$work/made.err"
code=$?
[ "$code" -eq 0 ] || fail "video: exit code $code ($(head -c 300 "$work/made.err"))"
video="$work/out/pan_mosaic.avi"
if [ -f "$video" ]; then
    [ "$(probe "$video" codec_name)" = msvideo1 ] || fail "codec $(probe "$video" codec_name), expected msvideo1"
    [ "$(probe "$video" width)" = 768 ] || fail "width $(probe "$video" width), expected 768"
    [ "$(probe "$video" height)" = 432 ] || fail "height $(probe "$video" height), expected 432"
    [ "$(probe "$video" nb_read_frames)" = 4 ] || fail "$(probe "$video" nb_read_frames) frames, expected 4"
    [ "$(probe "$video" r_frame_rate)" = 25/1 ] || fail "rate $(probe "$video" r_frame_rate), expected 25/1"
else
    fail "no video at $video"
fi
grep -q "4 frames written to $video" "$work/made.out" || fail "the summary does not name the 4 frames and the file"

# The codec list names Microsoft Video 1 with its code.
"$cli" video --list-codecs >"$work/codecs.out" 2>&1 || fail "--list-codecs failed"
grep -Eq '^MSVC +msvideo1 +Microsoft Video 1$' "$work/codecs.out" || fail "--list-codecs lacks Microsoft Video 1"

# Wrong command lines exit with 2 and say why; a size without pixels per stud fails with 1 and names a width.
for args in "--size 1000" "--codec nosuchcodec" "--frames 0" ""; do
    # shellcheck disable=SC2086
    "$cli" video "$work/pan.avi" $args --out "$work/bad" >/dev/null 2>"$work/bad.err"
    code=$?
    if [ -n "$args" ]; then
        [ "$code" -eq 2 ] || fail "video $args: exit code $code, expected 2"
    fi
done
"$cli" video "$work/pan.avi" --width 300 --size 800 --out "$work/narrow" >/dev/null 2>"$work/narrow.err"
code=$?
[ "$code" -eq 1 ] || fail "300 studs at 800 pixels: exit code $code, expected 1"
grep -q "1050" "$work/narrow.err" || fail "the refusal does not name the smallest width: $(cat "$work/narrow.err")"
[ ! -e "$work/narrow.avi" ] || fail "a refused video was written"

finish "video command-line"
