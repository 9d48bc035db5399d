/* raw-viewer PATH FRAMES [--discard]: the same job as heatmap with nothing in between. Raw
 * read() calls of 255 bytes, strtof, one write() per line; the limit of this protocol. With
 * --discard it only requests and reads replies, to show what the sensor alone can give. */
#include <asm/termbits.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static char reply[1 << 20];

static const char* glyph(float v) {
    if (!(v >= 20.0f) || v >= 37.0f) return " ";
    if (v < 25.0f) return "\xe2\x96\x91";
    if (v < 29.0f) return "\xe2\x96\x92";
    if (v < 33.0f) return "\xe2\x96\x93";
    return "\xe2\x96\x88";
}

static void configure(int fd) {
    struct termios2 tty;
    memset(&tty, 0, sizeof tty);
    tty.c_cflag = CS8 | CREAD | CLOCAL | BOTHER;
    tty.c_ispeed = tty.c_ospeed = 460800;
    tty.c_cc[VTIME] = 1;
    tty.c_cc[VMIN] = 0;
    if (ioctl(fd, TCSETS2, &tty) != 0) {
        perror("TCSETS2");
        exit(1);
    }
}

static size_t read_reply(int fd, size_t chunk) {
    size_t length = 0;
    for (;;) {
        if (length + chunk > sizeof reply) exit(1);
        ssize_t n = read(fd, reply + length, chunk);
        if (n < 0) exit(1);
        if (memchr(reply + length, '@', (size_t)n) != NULL) return length + (size_t)n;
        length += (size_t)n;
    }
}

static void draw(size_t length) {
    static float readings[65536];
    size_t count = 0;
    reply[length >= 2 ? length - 2 : length] = '\0';
    for (char* piece = reply; count < 65536;) {
        char* bar = strchr(piece, '|');
        if (bar == NULL) break;
        *bar = '\0';
        readings[count++] = strtof(piece, NULL);
        piece = bar + 1;
    }
    if (count > 768) count = 768;
    char line[32 * 3 + 1];
    for (size_t first = 0; first < count; first += 32) {
        size_t used = 0;
        size_t last = first + 32 < count ? first + 32 : count;
        for (size_t i = first; i < last; ++i) {
            const char* g = glyph(readings[i]);
            size_t size = strlen(g);
            memcpy(line + used, g, size);
            used += size;
        }
        if (last - first == 32) line[used++] = '\n';
        if (write(1, line, used) < 0) exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: raw-viewer PATH FRAMES [--discard]\n");
        return 2;
    }
    int discard = argc > 3 && strcmp(argv[3], "--discard") == 0;
    int fd = open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    configure(fd);
    for (long frame = atol(argv[2]); frame > 0; --frame) {
        if (write(fd, "@", 1) != 1) return 1;
        size_t length = read_reply(fd, discard ? 65536 : 255);
        if (!discard) draw(length);
    }
    return 0;
}
