# The scripts that still source this get the shared check library (tests/lib/checks.sh),
# whose start_private_xvfb takes the same arguments.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
