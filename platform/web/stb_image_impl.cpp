// The PNG decoder's code: on the desktop it comes from Debian's libstb, which has no web build.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
