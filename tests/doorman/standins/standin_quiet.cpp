// Stands in for the lobby and the activities in the doorman's in-process tests: it ends at once
// and says nothing, so only what the doorman itself did reaches the trace.
int main() {
    return 0;
}
