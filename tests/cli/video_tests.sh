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

# A video of the same name is replaced only by a finished one. A run that fails (a mosaic 900 studs high at 80
# pixels per stud is taller than an AVI frame can be) and a run killed while it writes leave the old video as it
# was; the killed run's temporary file is removed at the next start that names that folder.
cp "$video" "$work/old.avi"
cp "$video" "$work/out/keep.avi"
"$cli" video "$work/pan.avi" --frames 3 --width 16 --height 900 --codec msvideo1 --out "$work/out/keep" \
    >/dev/null 2>"$work/tall.err"
code=$?
[ "$code" -eq 1 ] || fail "a video too tall for AVI: exit code $code, expected 1"
cmp -s "$work/out/keep.avi" "$work/old.avi" || fail "a failed video changed the old file"
ls -A "$work/out" | grep -q tessarium-tmp && fail "a failed video left a temporary file: $(ls -A "$work/out")"
"$cli" video "$work/pan.avi" --frames 19 --width 32 --size 800 --codec msvideo1 --workers 1 --out "$work/out/keep" \
    >/dev/null 2>&1 &
pid=$!
# Killed once its temporary file is there, while the frames are being made.
for _ in $(seq 400); do
    leftover="$(ls -A "$work/out" | grep '^\.keep\.avi\.tessarium-tmp-' | head -1)"
    [ -n "$leftover" ] && break
    sleep 0.05
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
cmp -s "$work/out/keep.avi" "$work/old.avi" || fail "a killed video changed the old file"
if [ -n "$leftover" ] && [ -e "$work/out/$leftover" ]; then
    # Saves of another instance still running (younger than this start) are left alone.
    touch -d '1 minute ago' "$work/out/$leftover"
    touch -d '1 hour' "$work/out/.other.avi.tessarium-tmp-Abc123"
    "$cli" video "$work/pan.avi" --frames 1 --width 32 --size 800 --out "$work/out/next" >/dev/null 2>&1 ||
        fail "the run after the killed one failed"
    [ ! -e "$work/out/$leftover" ] || fail "the killed video's temporary file was not removed at the next start"
    [ -e "$work/out/.other.avi.tessarium-tmp-Abc123" ] || fail "a younger temporary file was removed"
    rm -f "$work/out/.other.avi.tessarium-tmp-Abc123"
else
    fail "the killed video left no temporary file to look at"
fi

# The same for the other commands: a layered PSD whose save was killed.
mkdir -p "$work/psd"
head -c 4096 /dev/zero >"$work/psd/.x.layers.psd.tessarium-tmp-Q1w2e3"
touch -d '1 minute ago' "$work/psd/.x.layers.psd.tessarium-tmp-Q1w2e3"
"$cli" mosaic --width 16 --out "$work/psd" --psd "$work/psd/x.layers.psd" >/dev/null 2>&1 || fail "mosaic --psd failed"
[ ! -e "$work/psd/.x.layers.psd.tessarium-tmp-Q1w2e3" ] || fail "a killed PSD save's temporary file was not removed"
[ -s "$work/psd/x.layers.psd" ] || fail "mosaic --psd wrote no PSD"

# FIFOs are never read or written: as the video they are refused at once with the reason, where they blocked.
mkfifo "$work/in.avi" "$work/out/fifo.avi"
timeout 20 "$cli" video "$work/in.avi" --out "$work/out/fromfifo" >/dev/null 2>"$work/fifo-in.err"
code=$?
[ "$code" -eq 1 ] || fail "a FIFO as the input: exit code $code, expected 1 (124: it blocked)"
grep -q 'The video cannot be read\.' "$work/fifo-in.err" || fail "a FIFO input: no text 244: $(cat "$work/fifo-in.err")"
grep -q 'not a regular file' "$work/fifo-in.err" || fail "a FIFO input: no reason: $(cat "$work/fifo-in.err")"
timeout 20 "$cli" video "$work/pan.avi" --frames 1 --width 32 --size 800 --out "$work/out/fifo" \
    >/dev/null 2>"$work/fifo-out.err"
code=$?
[ "$code" -eq 1 ] || fail "a FIFO as the output: exit code $code, expected 1 (124: it blocked)"
grep -q 'not a regular file' "$work/fifo-out.err" || fail "a FIFO output: no reason: $(cat "$work/fifo-out.err")"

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
