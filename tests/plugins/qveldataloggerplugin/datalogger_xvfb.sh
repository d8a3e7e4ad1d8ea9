# shellcheck shell=bash
# Shared by the data logger's Xvfb scripts (sourced after xvfb_program.sh).

# Document > Add..., "Data Logger View"; Objects/Logger chosen and opened by the
# keyboard, the tree turned down four rows of 19 pixels (one wheel step) so that all
# its variables show, sorted by name, and Logger.Double dropped on the list.
add_logger_view() {
    add_document "Data Logger"
    click 86 447
    keys Right
    xdotool mousemove 90 430
    mark_screen
    xdotool click 5
    wait_change
    drag 86 390 290 250   # Logger.Double
}

# A field set: chosen by a triple click, its text replaced, left by Tab.
field() { xdotool mousemove "$1" "$2" click --repeat 3 1 key ctrl+a; xdotool type --delay 30 "$3"; xdotool key Tab; }

# Sampling 50, the output folder, Max Lines and, further down, Max Backup Files 2.
# Usage: set_up_logger FOLDER MAXLINES
set_up_logger() {
    field 570 323 50
    field 470 468 "$1"
    field 480 500 "$2"
    xdotool mousemove 430 300
    mark_screen
    for _ in $(seq 1 10); do xdotool click 5; done
    wait_change
    field 480 390 2
}
