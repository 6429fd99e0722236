#pragma once

/// Allocations made so far by the test program. The engine, simulation and core test programs count them in
/// their own global operator new (support/allocations.cpp), so steady-state tests can compare two
/// readings around a stretch of frames or ticks.
long allocations_so_far();
