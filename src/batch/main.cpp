/*
 * Makes the standard streams binary before RunBatch writes to them, then returns its status.
 */
#include <iostream>

#include "batch_runner.h"
#include "program_arguments.h"

int main(int argc, char** argv) {
    kraneol::UseBinaryStandardStreams();
    return kraneol::RunBatch(kraneol::ProgramArguments(argc, argv), std::cout, std::cerr);
}
