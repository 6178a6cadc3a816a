// Standard input, output and error held open, so that no file the program
// opens later takes one of their numbers and receives what is printed.
#pragma once

namespace morvasket::posix {

// Opens /dev/null (or, where there is none, as in an empty root, the root
// folder read-only, which takes no writes) on each of descriptors 0, 1 and 2
// that is closed. A launcher may start the program with standard output
// closed; without this, the next file opened (a save, a pipe, a log) would be
// descriptor 1 and every printed line would go into it.
void KeepStandardStreamsOpen();

}  // namespace morvasket::posix
