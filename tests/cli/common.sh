# The common start of the command-line test scripts, sourced by each of them as
#   . "$(dirname "$0")/common.sh" SCRIPT_NAME "$@"
# Takes the program and the source folder from the script's arguments (cli, root), makes a work folder that is
# removed at exit (work) with the program's work and data folders inside it, and gives `fail` to count a failed
# check and `finish` to end the script with the count.
set -u

cli="${2:?usage: $1 PATH/TO/tessarium-cli REPO_ROOT}"
root="${3:?usage: $1 PATH/TO/tessarium-cli REPO_ROOT}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tessarium-$1.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export TESSARIUM_WORK_DIR="$work/workdir" TESSARIUM_DATA_DIR="$work/datadir"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# finish WHAT: exit 1 when a check failed, else say that the checks of WHAT passed.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures $1 check(s) failed" >&2
        exit 1
    fi
    echo "all $1 checks passed"
}
