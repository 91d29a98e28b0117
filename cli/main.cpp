/*
 * Runs the command line on the process's system; the result becomes the exit code.
 */
#include "cli/command_line.h"
#include "cli/native.h"

int main(int argc, char** argv) {
    const std::unique_ptr<cli::TSystem> system = cli::ProcessSystem();
    return cli::Run(cli::ProcessArguments(argc, argv), *system);
}
