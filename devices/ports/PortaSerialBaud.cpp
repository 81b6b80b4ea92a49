// Kept apart: the kernel's termios2 header cannot live beside glibc's <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

bool McDefinirBaudLivre(int fd, int baud) {
    struct termios2 t;
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &t) == 0;
}
