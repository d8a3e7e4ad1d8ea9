# Shared by the diagnostics view's Xvfb scripts (sourced after xvfb_profile.sh).

# Document > Add..., the type chosen by its name in the open list, Add.
add_diagnostics_view() {
    click 137 10
    click 160 34 2
    click 500 209
    xdotool type --delay 50 "Server Diag"
    sleep 0.5
    xdotool key Return
    sleep 1
    click 541 501 3
}
