#pragma once
// The task pace dialog: a small modal form built at run time with three choices.
class TComponent;

// Pace values: 1 slow, 2 normal, 3 fast.
constexpr int kPaceSlow = 1;
constexpr int kPaceNormal = 2;
constexpr int kPaceFast = 3;

// Shows the dialog (owned by `owner`) with `currentPace` preselected (another value
// preselects nothing) and returns the pace checked when it closes, however it closes. When
// nothing is checked the current pace is returned if it is a valid one, else slow: the caller
// divides its delays by the pace, so 0 is never returned.
int askPace(TComponent* owner, int currentPace);
