#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ZelkoraCLI/ZelkoraCLI.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const int code = zelkora::ZelkoraCLI::main(arguments, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        // A result that never reached its reader is not a success.
        std::cerr << "Error: cannot write to standard output\n";
        return 1;
    }
    return code;
}
