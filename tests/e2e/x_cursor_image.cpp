// Prints the cursor the X server shows now, as the XFixes extension reports it:
//   "W H HOTX HOTY" on the first line, then H rows of W characters:
//   '.' transparent, '#' opaque black, 'o' opaque white, '?' anything else.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "x_cursor_image: no X display\n");
    return 2;
  }
  int event, error;
  if (!XFixesQueryExtension(d, &event, &error)) {
    fprintf(stderr, "x_cursor_image: no XFixes extension\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) {
    fprintf(stderr, "x_cursor_image: no cursor image\n");
    return 1;
  }
  printf("%d %d %d %d\n", image->width, image->height, image->xhot, image->yhot);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long argb = image->pixels[y * image->width + x] & 0xFFFFFFFFul;
      char c = '?';
      if ((argb >> 24) == 0) {
        c = '.';
      } else if ((argb & 0xFFFFFF) == 0) {
        c = '#';
      } else if ((argb & 0xFFFFFF) == 0xFFFFFF) {
        c = 'o';
      }
      putchar(c);
    }
    putchar('\n');
  }
  XFree(image);
  XCloseDisplay(d);
  return 0;
}
