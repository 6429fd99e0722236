#pragma once

/// Allocations made so far by the test program. The engine test program counts them in its own
/// global operator new (steady_state_test.cpp), so steady-state tests of any file can compare two
/// readings around a frame.
long allocations_so_far();
