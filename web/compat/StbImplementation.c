// The stb image reader and PNG writer, compiled from Debian's headers: the desktop links Debian's
// prebuilt library, which has no web build.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
