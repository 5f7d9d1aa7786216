// The calls the neighbour stand-ins have recorded, oldest first.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> NeighbourStubCalls();
