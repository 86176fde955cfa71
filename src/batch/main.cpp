#include <iostream>
#include <string>
#include <vector>

#include "batch_runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kraneol::RunBatch(args, std::cout, std::cerr);
}
