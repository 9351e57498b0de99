#include "output/file_output.hpp"
