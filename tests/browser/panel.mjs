// The front panel as a user sees it: kelvo-sim --http in real time, its page in Chromium. On a
// loaded machine the start-up's timer test may fail and the watchdog restart the instrument half
// a minute later, so the waits allow for that.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createConnection } from 'node:net';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

// A golden picture of the display, as base64 PNG: tests/<suite>/golden/<name>.png.
export function golden(suite, name) {
  return readFileSync(new URL(`../${suite}/golden/${name}.png`, import.meta.url))
    .toString('base64');
}

// kelvo-sim with the front panel and the extra arguments, and its page. The texts it prints on
// standard error are collected in stderr.
export class Panel {
  async start(...extra) {
    this.stateDir = mkdtempSync(join(tmpdir(), 'kelvo-panel-'));
    this.stderr = '';
    this.sim = spawn(process.env.KELVO_SIM,
                     ['--http', '0', '--clock', 'real', '--state-dir', this.stateDir,
                      '--console', join(this.stateDir, 'console.txt'), ...extra],
                     { stdio: ['ignore', 'ignore', 'pipe'] });
    this.sim.stderr.on('data', (chunk) => { this.stderr += chunk; });
    const origin = await new Promise((resolve, reject) => {
      this.sim.stderr.on('data', () => {
        const found = /front panel on (http:\/\/127\.0\.0\.1:\d+)\//.exec(this.stderr);
        if (found) resolve(found[1]);
      });
      this.sim.on('exit', (code) => reject(new Error(`kelvo-sim ended early (${code}): ${this.stderr}`)));
    });
    const args = ['--headless', '--disable-gpu', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--no-first-run'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    this.browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args });
    this.page = await this.browser.newPage({ viewport: { width: 1400, height: 900 } });
    this.origin = origin;
    await this.page.goto(`${origin}/`);
  }

  // The same with the raw SCPI socket (USBTMC) too, for query().
  async startWithScpi() {
    await this.start('--usbtmc-port', '0');
    const socket = /USBTMC socket 127\.0\.0\.1:(\d+)/;
    await eventually(() => socket.test(this.stderr), 'the socket');
    this.scpiPort = Number(socket.exec(this.stderr)[1]);
  }

  // Lines on the raw SCPI socket, the last a query; its answer without the line end.
  query(...lines) {
    return new Promise((resolve, reject) => {
      const socket = createConnection({ host: '127.0.0.1', port: this.scpiPort });
      let answer = '';
      socket.setEncoding('latin1');
      socket.on('connect', () => socket.write(`${lines.join('\n')}\n`));
      socket.on('data', (chunk) => {
        answer += chunk;
        if (answer.includes('\n')) {
          socket.end();
          resolve(answer.slice(0, answer.indexOf('\n')));
        }
      });
      socket.on('error', reject);
    });
  }

  // Another page of the panel, as a screen with that pixel ratio and window size shows it.
  async openPage(deviceScaleFactor, width = 1400, height = 900) {
    const context = await this.browser.newContext({ deviceScaleFactor,
                                                    viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(`${this.origin}/`);
    return page;
  }

  async stop() {
    await this.browser?.close();
    if (this.sim && this.sim.exitCode === null) {
      const ended = new Promise((resolve) => this.sim.on('exit', resolve));
      this.sim.kill('SIGTERM');
      await ended;
    }
    rmSync(this.stateDir, { recursive: true, force: true });
  }

  // Pixels of the page's display canvas that differ from the picture, which the page decodes
  // exactly as it decodes the frames it shows.
  async pixelsDifferingFrom(pngBase64) {
    return this.page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                             { colorSpaceConversion: 'none' });
      const reference = new OffscreenCanvas(480, 320).getContext('2d');
      reference.drawImage(bitmap, 0, 0);
      const want = reference.getImageData(0, 0, 480, 320).data;
      const have = document.getElementById('display').getContext('2d')
        .getImageData(0, 0, 480, 320).data;
      let differing = 0;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
          ++differing;
        }
      }
      return differing;
    }, pngBase64);
  }

  async shows(pngBase64) { return (await this.pixelsDifferingFrom(pngBase64)) === 0; }

  async displayIsDark() {
    return this.page.evaluate(() => {
      const data = document.getElementById('display').getContext('2d')
        .getImageData(0, 0, 480, 320).data;
      return data.every((value, i) => i % 4 === 3 || value === 0);
    });
  }

  // A finger on the display at (x, y) in display pixels for holdMs, as the mouse gives it.
  async tap(x, y, holdMs = 100) {
    const box = await this.page.locator('#display').boundingBox();
    await this.page.mouse.move(box.x + (x + 0.5) * box.width / 480,
                               box.y + (y + 0.5) * box.height / 320);
    await this.page.mouse.down();
    await new Promise((resolve) => setTimeout(resolve, holdMs));
    await this.page.mouse.up();
  }

  // Waits until the display has not changed for a while, and the picture then shown.
  async settled() {
    const picture = () => this.page.evaluate(() => {
      const data = document.getElementById('display').getContext('2d')
        .getImageData(0, 0, 480, 320).data;
      let hash = 0;
      for (let i = 0; i < data.length; i += 4) {
        hash = (hash * 31 + data[i] + 7 * data[i + 1] + 13 * data[i + 2]) >>> 0;
      }
      return hash;
    });
    let last = await picture();
    for (let same = 0; same < 4;) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      const now = await picture();
      same = now === last ? same + 1 : 0;
      last = now;
    }
    return last;
  }
}

export async function eventually(check, what, seconds = 90) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) assert.fail(`${what} within ${seconds} s`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
