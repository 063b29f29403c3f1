"""Debian's nginx serving a folder on 127.0.0.1, with its own configuration, logs and temporary
folders under one private folder: no root needed, nothing of the system's nginx touched.

The access log has one line per request: time (s.ms), status, method, URI, Range header and body
bytes sent, tab-separated (see read_access_log).
"""
import os
import pwd
import grp
import socket
import subprocess
import time

CONFIG = """\
{user}worker_processes 2;
pid {prefix}/nginx.pid;
events {{ worker_connections 512; }}
http {{
    log_format demo '$msec\\t$status\\t$request_method\\t$request_uri\\t$http_range\\t$body_bytes_sent';
    access_log {prefix}/access.log demo;
    client_body_temp_path {prefix}/temp/body;
    proxy_temp_path {prefix}/temp/proxy;
    fastcgi_temp_path {prefix}/temp/fastcgi;
    uwsgi_temp_path {prefix}/temp/uwsgi;
    scgi_temp_path {prefix}/temp/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 10000;
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{port};
        root {root};
        location /gate/ {{ default_type application/json; }}
        # Usage events are posted here; a static file cannot take a POST.
        location = /track {{ return 200 "{{}}"; }}
    }}
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def user_line():
    # Only a master running as root switches its workers to another user (nobody by default,
    # who could not read the cache in root's home); keep them as the caller.
    if os.geteuid() != 0:
        return ""
    return f"user {pwd.getpwuid(os.geteuid()).pw_name} {grp.getgrgid(os.getegid()).gr_name};\n"


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


class NginxService:
    def __init__(self, prefix, root):
        self.prefix = os.path.abspath(prefix)
        self.root = os.path.abspath(root)
        self.port = None

    def _command(self, *extra):
        return ["nginx", "-p", self.prefix, "-c", os.path.join(self.prefix, "nginx.conf"),
                "-e", os.path.join(self.prefix, "error.log"), *extra]

    def start(self):
        os.makedirs(os.path.join(self.prefix, "temp"), exist_ok=True)
        for _ in range(5):
            port = free_port()
            with open(os.path.join(self.prefix, "nginx.conf"), "w") as f:
                f.write(CONFIG.format(user=user_line(), prefix=self.prefix, port=port, root=self.root))
            if subprocess.run(self._command(), capture_output=True).returncode != 0:
                continue  # the port was taken meanwhile
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and not answers(port):
                time.sleep(0.05)
            if answers(port):
                self.port = port
                return port
            self.stop()
        raise RuntimeError("nginx did not start; see " + os.path.join(self.prefix, "error.log"))

    def base_url(self):
        return f"http://127.0.0.1:{self.port}/"

    def pid(self):
        try:
            with open(os.path.join(self.prefix, "nginx.pid")) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def stop(self):
        pid = self.pid()
        if pid is None:
            return
        subprocess.run(self._command("-s", "stop"), capture_output=True)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                os.kill(pid, 0)
            except OSError:
                return
            time.sleep(0.05)

    def access_log(self):
        return os.path.join(self.prefix, "access.log")


def read_access_log(path):
    """[(time, status, method, uri, range, bytes)] of every request so far."""
    entries = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 6:
                    entries.append((float(parts[0]), int(parts[1]), parts[2], parts[3], parts[4], int(parts[5])))
    except OSError:
        pass
    return entries
