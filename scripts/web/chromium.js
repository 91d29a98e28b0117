// Debian's Chromium, headless, driven through the DevTools protocol over a pipe (fds 3 and
// 4, one JSON message per NUL): no WebSocket client, nothing from npm, no browser download.
// Input goes through the protocol's Input domain, so the page gets trusted events, as from
// a user's keyboard and mouse.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const CALL_TIMEOUT_MS = 30000;

class ProtocolError extends Error {}

/// One protocol target (a page, a worker) reached through the browser's flat sessions.
class Session {
  constructor(browser, id) {
    this.browser = browser;
    this.id = id;
    this.listeners = new Map();
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.id);
  }

  on(event, listener) {
    if (!this.listeners.has(event)) this.listeners.set(event, new Set());
    this.listeners.get(event).add(listener);
    return () => this.listeners.get(event).delete(listener);
  }

  /// The next `event` whose parameters satisfy `test`, or a failure after `timeoutMs`.
  waitFor(event, test = () => true, timeoutMs = CALL_TIMEOUT_MS) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        off();
        reject(new ProtocolError(`no ${event} within ${timeoutMs} ms`));
      }, timeoutMs);
      const off = this.on(event, (params) => {
        if (!test(params)) return;
        clearTimeout(timer);
        off();
        resolve(params);
      });
    });
  }

  dispatch(method, params) {
    for (const listener of this.listeners.get(method) || []) listener(params);
  }
}

/// A page (tab) in a browser context of its own: its own cache, storage and service workers.
class Page extends Session {
  constructor(browser, id, targetId, contextId) {
    super(browser, id);
    this.targetId = targetId;
    this.contextId = contextId;
  }

  /// The value of a JavaScript expression in the page, promises awaited; a thrown error
  /// fails the call with its description.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) {
      const detail = exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text;
      throw new ProtocolError(`in the page: ${detail}\n  evaluating: ${expression.slice(0, 200)}`);
    }
    return result.value;
  }

  /// Goes to `url` and waits for its load event.
  async navigate(url) {
    const loaded = this.waitFor('Page.loadEventFired');
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new ProtocolError(`navigating to ${url}: ${errorText}`);
    await loaded;
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    if (this.contextId) {
      await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.contextId });
    }
  }
}

class Browser {
  /// Starts Chromium with `args` added to its command line (e.g. --accept-lang=ru).
  static async launch(args = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ec-chromium-'));
    const flags = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-extensions',
      '--disable-features=Translate,MediaRouter,OptimizationHints',
      '--mute-audio', '--password-store=basic', '--use-mock-keychain',
      // Chromium's sandbox refuses to run as root.
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      ...args,
    ];
    const child = spawn(CHROMIUM, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.sessions = new Map();
    this.events = new Session(this, undefined);
    this.stderr = '';
    this.buffer = '';
    this.ended = false;
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    child.stderr.on('data', (data) => { this.stderr = (this.stderr + data).slice(-4000); });
    child.stdio[4].on('data', (data) => this.receive(data));
    child.once('exit', (code, signal) => {
      this.ended = true;
      const failure = new ProtocolError(`Chromium ended (${signal || code}): ${this.stderr.trim()}`);
      for (const { reject } of this.pending.values()) reject(failure);
      this.pending.clear();
    });
  }

  receive(data) {
    this.buffer += data.toString('utf8');
    let end;
    while ((end = this.buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(this.buffer.slice(0, end));
      this.buffer = this.buffer.slice(end + 1);
      if (message.id !== undefined) {
        const call = this.pending.get(message.id);
        if (!call) continue;
        this.pending.delete(message.id);
        clearTimeout(call.timer);
        if (message.error) {
          call.reject(new ProtocolError(`${call.method}: ${message.error.message} ${message.error.data || ''}`));
        } else {
          call.resolve(message.result);
        }
      } else {
        const session = message.sessionId ? this.sessions.get(message.sessionId) : this.events;
        if (session) session.dispatch(message.method, message.params);
      }
    }
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.ended) return Promise.reject(new ProtocolError(`${method}: Chromium has ended`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new ProtocolError(`${method}: no answer within ${CALL_TIMEOUT_MS} ms`));
      }, CALL_TIMEOUT_MS);
      this.pending.set(id, { resolve, reject, timer, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  /// Attaches to a target; its session gets the target's events.
  async attach(targetId, SessionClass = Session, ...extra) {
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const session = new SessionClass(this, sessionId, targetId, ...extra);
    this.sessions.set(sessionId, session);
    return session;
  }

  /// A blank page in a fresh browser context, with the Page and Runtime domains on.
  async newPage({ width = 800, height = 600, deviceScaleFactor = 1 } = {}) {
    const { browserContextId } = await this.send('Target.createBrowserContext', { disposeOnDetach: true });
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId, width, height });
    const page = await this.attach(targetId, Page, browserContextId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: false });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch {
      this.child.kill('SIGKILL');
    }
    await this.exited;
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

module.exports = { Browser, Page, Session, ProtocolError };
