#pragma once
// Running the outside programs the content tools use, without a shell: the arguments reach the
// program as they are, whatever a material's words hold.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace toolmedia {

struct ProgramRun {
    int exit = -1;      // the exit code, -1 when the program could not start or was killed
    std::string output; // what it wrote to standard error and standard output, cut to 4 KB
};

// Finds argv[0] on PATH; standard input is /dev/null.
ProgramRun RunProgram(const std::vector<std::string>& argv);

// Whether a program of that name is on PATH.
bool ProgramOnPath(const std::string& name);

// Calls job(i) for i from 0 to count - 1 on up to `jobs` threads (0: one per processor). Jobs
// may throw: the first exception is raised here once every job has ended. After each job,
// done(finished) runs on the calling thread's behalf under a lock.
void RunParallel(size_t count, unsigned jobs, const std::function<void(size_t)>& job,
                 const std::function<void(size_t)>& done = {});

} // namespace toolmedia
