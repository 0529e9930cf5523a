/*
 * Entry point: passes all arguments, program name first, to orvoutMain.
 */
#include <string>
#include <vector>

#include "packer/orvout.h"

int main(int argc, char** argv) { return orv::orvoutMain(std::vector<std::string>(argv, argv + argc)); }
