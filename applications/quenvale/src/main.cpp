/*
 * Runs the program with empty hooks, so start-up takes its real steps.
 */
#include "quenvalemain.h"

int main(int argc, char** argv)
{
    return quenvaleMain(argc, argv, QuenvaleHooks());
}
