// libmotlex: the movie reader. Reads the movie container, decodes its JPEG
// frames straight into 15- or 16-bit pixels and its sound into an audio ring.
#pragma once
