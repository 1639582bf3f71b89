// The voice worker as its own small program, for the tests that start it as a child process.
#include "speech/worker.hpp"

int main(int argc, char** argv) { return speech::voice_worker_main(argc, argv); }
