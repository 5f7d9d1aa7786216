// Entry of the register program, kd7000: the spine (register_main.h) does
// the rest.
#include "register/register_main.h"

int main(int argc, char** argv) { RegisterMain(argc, argv); }
