#pragma once

// The levels of the program's log; higher is more important. A level stays an int
// (the log accepts any value), these name the ones the program uses.
struct QvelLogLevel
{
    enum Value : int {
        All = 0,
        Paranoid = 1,
        Data = 10,     // values chosen while connecting: endpoint, policy, URI
        Function = 20, // function trace
        Info = 30,
        Warning = 50,
        Error = 100
    };
};
