// 韻筆: the desktop program.
#include "app/startup.h"

int main(int argc, char** argv) { return yb::app::RunProgram(argc, argv); }
