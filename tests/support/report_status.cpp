// report_status MARK PROGRAM [ARG...]: for a terminal pane that a test reads. Prints MARK on a
// line, runs PROGRAM in the foreground, then prints how it ended ("exited N" or "killed by
// signal N") and waits to be ended (by the hang-up of its terminal). It ignores the keyboard's
// signals itself, so that it outlives a Ctrl-C meant for PROGRAM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: report_status MARK PROGRAM [ARG...]\n");
        return 2;
    }
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    std::printf("%s\n", argv[1]);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        execv(argv[2], argv + 2);
        std::perror("report_status: exec");
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        std::perror("report_status");
        return 1;
    }
    if (WIFSIGNALED(status)) {
        std::printf("killed by signal %d\n", WTERMSIG(status));
    } else {
        std::printf("exited %d\n", WEXITSTATUS(status));
    }
    std::fflush(stdout);
    for (;;)
        pause();
}
