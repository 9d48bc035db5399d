/* raw-viewer PATH FRAMES [--discard | --reads-only | --calls-only]: the same job as heatmap
 * with nothing in between. Raw read() calls of 255 bytes, strtof, one write() per line: a
 * minimal C loop. The other modes show what the line and the system calls alone cost:
 * --discard only requests and reads replies (64 KiB at a time: the sensor alone),
 * --reads-only reads them 255 bytes at a time, and --calls-only also writes 24 rows of a fixed
 * text per frame, the system calls of a frame without any parsing or drawing. */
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

enum mode { DRAW, DISCARD, READS_ONLY, CALLS_ONLY };

static enum mode mode_of(int argc, char** argv) {
    if (argc < 4) return DRAW;
    if (strcmp(argv[3], "--discard") == 0) return DISCARD;
    if (strcmp(argv[3], "--reads-only") == 0) return READS_ONLY;
    if (strcmp(argv[3], "--calls-only") == 0) return CALLS_ONLY;
    fprintf(stderr, "raw-viewer: unknown mode %s\n", argv[3]);
    exit(2);
}

static void write_fixed_rows(void) {
    static char row[32 * 3 + 1];
    memset(row, ' ', sizeof row - 1);
    row[sizeof row - 1] = '\n';
    for (int r = 0; r < 24; ++r)
        if (write(1, row, sizeof row) < 0) exit(1);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr,
                "usage: raw-viewer PATH FRAMES [--discard | --reads-only | --calls-only]\n");
        return 2;
    }
    const enum mode mode = mode_of(argc, argv);
    int fd = open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    configure(fd);
    for (long frame = atol(argv[2]); frame > 0; --frame) {
        if (write(fd, "@", 1) != 1) return 1;
        size_t length = read_reply(fd, mode == DISCARD ? 65536 : 255);
        if (mode == DRAW) draw(length);
        if (mode == CALLS_ONLY) write_fixed_rows();
    }
    return 0;
}
