/*
 * Hands the command line to the app layer and returns its exit code.
 */
#include "app/quenlark_app.h"

int main(int argc, char** argv) { return quenlark::app::run(argc, argv); }
