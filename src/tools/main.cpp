/*
 * Passes the whole command line, program name included, to orvtoolsMain and exits with its result.
 */
#include <string>
#include <vector>

#include "tools/dispatcher.h"

int main(int argc, char** argv) { return orv::orvtoolsMain(std::vector<std::string>(argv, argv + argc)); }
