/*
 * Hands the command line to the program's run function and returns its result as the exit code.
 */
#include "app/program.h"

int main(int argc, char** argv) {
    return vk::runVarkendal(argc, argv);
}
