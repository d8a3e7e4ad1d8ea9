/* A library for the module tests to load. */
int RtsProbeAnswer(void);

int RtsProbeAnswer(void)
{
    return 42;
}
