// orvsim: the command-line front of the simulated world.
#include <iostream>
#include <string>
#include <vector>

#include "tools/orvsim/orvsim_cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return orv::tools::RunOrvsim(args, std::cout, std::cerr);
}
